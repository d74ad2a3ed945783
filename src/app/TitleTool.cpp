#include "app/TitleTool.h"

#include "app/StandardStreams.h"

#include "common/FileDate.h"
#include "common/NativeName.h"
#include "common/OneLine.h"
#include "common/WorkerThread.h"
#include "picture/CanvasLimits.h"
#include "picture/CodecTable.h"
#include "picture/DecodedRows.h"
#include "picture/LosslessJpeg.h"
#include "picture/PhotoMetadata.h"
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/SavePicture.h"
#include "picture/TitleDocument.h"
#include "title/TitleLayout.h"
#include "title/TitleSizing.h"
#include "title/TitleTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace TavoUnitGraphics;

namespace {

QDateTime ModifiedAt(const QString& path) {
    const auto info = TavoUnit::StatNative(path);
    return info ? QDateTime::fromSecsSinceEpoch(info->st_mtim.tv_sec) : QDateTime();
}

tTitleFacts FactsOf(const QString& input, QSize size, const PhotoMetadata::tFacts& photo) {
    const bool piped = input == kStandardStream; // no name, no file date
    const QFileInfo file(input);
    tTitleFacts facts;
    facts.name = piped ? QString() : file.fileName();
    facts.stem = piped ? QString() : file.completeBaseName();
    facts.width = size.width();
    facts.height = size.height();
    facts.captureDate = ExifDateTime(photo.dateTimeOriginal);
    facts.fileDate = piped ? QDateTime() : ModifiedAt(input);
    facts.make = photo.make;
    facts.model = photo.model;
    facts.lens = photo.lens;
    facts.exposure = photo.exposure;
    facts.aperture = photo.aperture;
    facts.iso = photo.iso;
    facts.focal = photo.focal;
    facts.artist = photo.artist;
    facts.copyright = photo.copyright;
    facts.caption = photo.caption;
    return facts;
}

// The photo's metadata, decoded once where the title shows its facts or a copy of it is kept,
// and not read at all otherwise; what was left out of it is noted.
class tPhotoFacts {
public:
    tPhotoFacts(const tPictureMetadata& found, const tPictureTitling& titling, bool copied,
                QStringList* notes)
        : copied_(copied && titling.keepMetadata),
          gps_(titling.stripGps ? PhotoMetadata::tGps::Strip : PhotoMetadata::tGps::Keep) {
        if (copied_ || (titling.titleTemplate && PhotoMetadata::TitleAsksForFacts(*titling.titleTemplate)))
            photo_.emplace(found);
        if (photo_ && notes)
            *notes << photo_->notes();
    }

    PhotoMetadata::tFacts facts() const { return photo_ ? photo_->facts() : PhotoMetadata::tFacts{}; }

    // The metadata the file gets, the picture upright and of this size: orientation 1, no
    // thumbnail (which shows no title), no profile.
    tPictureMetadata copyFor(QSize canvas) const {
        return copied_ ? photo_->uprightCopy(canvas, gps_) : tPictureMetadata{};
    }

private:
    bool copied_;
    PhotoMetadata::tGps gps_;
    std::optional<PhotoMetadata::tPhotoMetadata> photo_;
};

} // namespace

// The file written whole first, then copied to standard output: a BMP's rows go to their places,
// which a pipe cannot seek to. A file without a name: nothing is left behind when the program is
// killed meanwhile.
void WriteToStandardOutput(const std::function<void(QIODevice&)>& write) {
    StandardStreams::CheckOutputOpen(); // before a byte of the file is made
    QByteArray name = QFile::encodeName(QDir::tempPath()) + "/ornalis-title-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw PictureWriteError("Cannot write", QStringLiteral("a temporary file"),
                                QString::fromLocal8Bit(std::strerror(errno)));
    ::unlink(name.constData());
    QFile file;
    if (!file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw PictureWriteError("Cannot write", QStringLiteral("a temporary file"), file.errorString());
    }
    write(file);
    StandardStreams::CopyToOutput(file);
}

// A JPEG titled without decoding its picture (LosslessJpeg.h), on the layout moved onto its grid.
tTitleLayout ComposeLosslessFile(const QString& input, const QString& target, const tTitleSettings& settings,
                                 const QString& title, const tPictureTitling& titling, tReplace replace,
                                 QStringList* notes) {
    tPictureFile file;
    if (input == kStandardStream) {
        file.bytes = StandardStreams::ReadInput();
        file.format = FormatOfSignature(file.bytes.left(64));
    } else {
        file = ReadPictureFile(input);
    }
    if (file.format != tPictureFormat::Jpeg)
        throw NotAPicture(QStringLiteral("not a JPEG picture (--lossless)"));
    const tLosslessJpeg jpeg(std::move(file.bytes));
    const tPhotoFacts photo(jpeg.metadata(), titling, true, notes);
    const tTitleSettings look =
        SizedForPicture(settings, jpeg.size(), titling.fontSizePercent, titling.borderPercent);
    const QString text = titling.titleTemplate
                             ? titling.titleTemplate->expand(FactsOf(input, jpeg.size(), photo.facts()))
                             : title;
    const QFont font = TitleFont(look);
    const std::optional<tTitleLayout> onGrid =
        LosslessLayout(LayoutTitle(jpeg.size(), look, font, text), jpeg.mcu(), jpeg.lead());
    if (!onGrid)
        throw LosslessRefusal(
            QStringLiteral("its EXIF orientation brings partial MCUs before the picture's whole ones (%1 "
                           "pixels at the left, %2 at the top), and with the title below no border alike "
                           "on all four sides puts them on the grid: put the title above, or leave out "
                           "--lossless")
                .arg(jpeg.lead().x())
                .arg(jpeg.lead().y()));
    const tTitleLayout& layout = *onGrid;
    CheckCanvas(layout, stJpeg);
    const tTitleComposition composition = ComposeTitle(layout, look, font, text);
    // The picture keeps its colours and profile: only the orientation and the size change.
    const tPictureMetadata keep = photo.copyFor(layout.canvas);
    const auto write = [&](QIODevice& out) {
        jpeg.write(composition, out, keep);
    };
    if (target == kStandardStream)
        WriteToStandardOutput(write);
    else
        SaveThroughTemporaryFile(target, write, replace);
    return layout;
}

namespace {

// ComposeTitledFile, with what it noted on the way (metadata left out) added to *notes.
tTitleLayout ComposeNoting(const QString& input, const QString& target, std::uint8_t saveType,
                           const tTitleSettings& settings, const QString& title, const tImageParams& params,
                           const tPictureTitling& titling, tReplace replace, QStringList* notes) {
    if (titling.lossless)
        return ComposeLosslessFile(input, target, settings, title, titling, replace, notes);
    std::unique_ptr<PictureSource> source;
    if (input == kStandardStream) {
        const QByteArray data = StandardStreams::ReadInput(); // a picture's signature, checked
        source = PictureSource::fromData(data, FormatOfSignature(data.left(64)));
    } else {
        source = PictureSource::open(input);
    }
    // The same document the window saves from, composed for this picture's size.
    tTitleSettings look =
        SizedForPicture(settings, source->size(), titling.fontSizePercent, titling.borderPercent);
    tTitleDocument document(look);
    // A JPEG or PNG file gets the metadata; the picture is sRGB now.
    const tCodec* codec = CodecOfSaveType(saveType);
    const tPhotoFacts photo(source->metadata(), titling, codec && codec->keepsMetadata, notes);
    document.setTitle(titling.titleTemplate
                          ? titling.titleTemplate->expand(FactsOf(input, source->size(), photo.facts()))
                          : title);
    const tTitleComposition composition = document.compositionFor(source->size());
    const tPictureMetadata keep = photo.copyFor(composition.layout.canvas);
    // Refused before the picture is decoded; the road checks it again.
    CheckCanvas(composition.layout, saveType);
    // The picture is decoded on one core as the writer, on the others, takes its rows.
    tDecodedRows picture(std::move(source),
                         RowsHeldWhileWriting(saveType, composition.layout.canvas.width()));
    if (target == kStandardStream) {
        WriteToStandardOutput(
            [&](QIODevice& out) { WriteTitledPicture(picture, composition, saveType, params, out, keep); });
    } else {
        SaveTitledPicture(picture, composition, saveType, params, target, keep, replace);
    }
    return composition.layout;
}

} // namespace

tTitleLayout ComposeTitledFile(const QString& input, const QString& target, std::uint8_t saveType,
                               const tTitleSettings& settings, const QString& title,
                               const tImageParams& params, const tPictureTitling& titling, tReplace replace) {
    return ComposeNoting(input, target, saveType, settings, title, params, titling, replace, nullptr);
}

QString OutputPathFor(const tTitleJob& job, const QString& input, std::uint8_t saveType) {
    // The window's rule: the type's extension replaces the name's (holiday.png as JPEG is
    // holiday.jpg), so a file's name never tells another type than its data.
    if (job.output == kStandardStream)
        return kStandardStream;
    if (!job.output.isEmpty())
        return TargetPathFor(job.output, saveType);
    const QString name = QFileInfo(input).completeBaseName() + QString::fromLatin1(SaveExtensions[saveType]);
    return QDir(job.outputDir).filePath(name);
}

namespace {

// The system's view of a name (NativeName.h): also a name that is no UTF-8 is found, and a
// symbolic link is there whether what it names is or not (writing through a dangling link would
// make a file somewhere else).
bool exists(const QString& path) {
    return TavoUnit::LstatNative(path).has_value();
}

bool isFolder(const QString& path) {
    const auto info = TavoUnit::StatNative(path);
    return info && S_ISDIR(info->st_mode);
}

QString canonical(const QString& path) {
    char* resolved = ::realpath(TavoUnit::EncodeNativeName(path).constData(), nullptr);
    if (!resolved)
        return QFileInfo(path).absoluteFilePath();
    const QString result = TavoUnit::DecodeNativeName(resolved);
    std::free(resolved);
    return result;
}

} // namespace

namespace {

// A report on one file: the file named once, then what became of it and, where known, why.
// The program's name goes before each line as it is printed.
QString FileLine(const QString& file, const QString& what, const QString& reason = {}) {
    return reason.isEmpty() ? QStringLiteral("%1: %2").arg(file, what)
                            : QStringLiteral("%1: %2: %3").arg(file, what, reason);
}

QString InputName(const QString& input) {
    return input == kStandardStream ? QStringLiteral("standard input") : input;
}

QString TargetName(const QString& target) {
    return target == kStandardStream ? QStringLiteral("standard output") : target;
}

QString ExistsLine(const QString& target) {
    return FileLine(target, QStringLiteral("Exists (use --force to replace it)"));
}

// What became of one input: its report lines and whether it failed.
struct tFileOutcome {
    QStringList lines;
    bool failed = false;
};

// The work on one input whose target is settled; never throws (it runs on a worker thread).
tFileOutcome TitleOneFile(const tTitleJob& job, const tTitleSettings& settings, const tImageParams& params,
                          std::uint8_t saveType, const QString& input, const QString& target) noexcept {
    tFileOutcome outcome;
    const auto fail = [&](const QString& line) {
        outcome.lines << line;
        outcome.failed = true;
        return outcome;
    };
    try {
        tTitleLayout layout;
        QStringList notes;
        try {
            layout = ComposeNoting(input, target, saveType, settings, job.title, params,
                                   {&job.titleTemplate, job.fontSizePercent, job.borderPercent,
                                    job.keepMetadata, job.stripGps, job.lossless},
                                   job.force ? tReplace::Allowed : tReplace::Never, &notes);
        } catch (const CanvasTooLarge& e) {
            return fail(FileLine(InputName(input), QString::fromUtf8(e.what())));
        } catch (const NotAPicture& e) {
            return fail(
                FileLine(InputName(input), QStringLiteral("Load failed"), QString::fromUtf8(e.what())));
        } catch (const LosslessRefusal& e) {
            return fail(FileLine(InputName(input), QStringLiteral("Cannot title without decoding"),
                                 QString::fromUtf8(e.what())));
        } catch (const PictureReadError& e) {
            return fail(FileLine(InputName(input), QStringLiteral("Read failed"), e.reason()));
        } catch (const TargetTaken&) { // written there by someone else while this one was made
            return fail(ExistsLine(target));
        } catch (const PictureWriteError& e) {
            return fail(FileLine(TargetName(target), QStringLiteral("Write failed"), e.reason()));
        } catch (const std::exception& e) {
            return fail(
                FileLine(TargetName(target), QStringLiteral("Write failed"), QString::fromUtf8(e.what())));
        }
        // The metadata read or kept lacks what the file held beyond the program's limits.
        if (!job.quiet)
            for (const QString& note : notes)
                outcome.lines << FileLine(InputName(input), QStringLiteral("Metadata cut"), note);
        // Without decoding, the border and the strip grow to the picture's grid of blocks: the
        // size the file got is said.
        if (!job.quiet && job.lossless)
            outcome.lines << FileLine(TargetName(target), QStringLiteral("Lossless"),
                                      QStringLiteral("%1 x %2, border %3, title strip %4 rows")
                                          .arg(layout.canvas.width())
                                          .arg(layout.canvas.height())
                                          .arg(layout.border)
                                          .arg(layout.lineHeight));
        // The window shows a title that runs past the picture's edges; here nobody sees it.
        if (!job.quiet && layout.titleWidth > layout.strip.width())
            outcome.lines << FileLine(InputName(input), QStringLiteral("Title cut"),
                                      QStringLiteral("%1 pixels wide on a picture %2 wide")
                                          .arg(layout.titleWidth)
                                          .arg(layout.strip.width()));
        if (job.keepDate || params.Original) {
            // A stream has no date to give or to take: said only when --keep-date asked for it.
            const bool piped = input == kStandardStream || target == kStandardStream;
            const auto stamp = piped ? std::nullopt : TavoUnit::FileAgeOf(input);
            if (piped ? job.keepDate : !stamp || !TavoUnit::SetFileDateOf(target, *stamp))
                outcome.lines << FileLine(TargetName(target), QStringLiteral("Date not set"));
        }
        return outcome;
    } catch (...) { // not even a report could be made (out of memory): the file failed all the same
        tFileOutcome failed;
        failed.failed = true;
        return failed;
    }
}

} // namespace

QString ProgressLine(qsizetype done, qsizetype total, double seconds) {
    QString line = QStringLiteral("[%1/%2]").arg(done).arg(total);
    if (done > 0 && seconds > 0) {
        const double rate = double(done) / seconds;
        const qint64 left = std::llround(double(total - done) / rate);
        line += QStringLiteral(" %1 files/s, %2:%3 left")
                    .arg(rate, 0, 'f', rate < 10 ? 1 : 0)
                    .arg(left / 60)
                    .arg(left % 60, 2, 10, QLatin1Char('0'));
    }
    return line;
}

int RunTitleJob(const tTitleJob& job, const tTitleSettings& settings, const tImageParams& params,
                std::FILE* err) {
    const std::uint8_t saveType = job.saveType.value_or(stJpeg);
    const qsizetype count = job.inputs.size();
    const auto perInput = std::size_t(count);
    QStringList inputsCanonical;
    for (const QString& input : job.inputs)
        inputsCanonical << (input == kStandardStream ? QString() : canonical(input));

    const bool progress = !job.quiet && count > 1 && ::isatty(::fileno(err));
    const auto line = [&](const QString& text) {
        if (progress)
            std::fputs("\r\033[K", err);
        std::fprintf(err, "ornalis-title: %s\n", TavoUnit::OneLine(text).toLocal8Bit().constData());
    };

    if (!job.outputDir.isEmpty() && !isFolder(job.outputDir)) {
        line(FileLine(job.outputDir, QStringLiteral("No such folder")));
        return 1;
    }

    // Every target is settled first, in the inputs' order: the same input gets a contested name
    // however the work is shared out, and what is refused is refused before anything is written.
    std::vector<QString> targets(perInput), refusals(perInput);
    QStringList claimed;
    for (qsizetype i = 0; i < count; ++i) {
        const QString target = OutputPathFor(job, job.inputs[i], saveType);
        targets[std::size_t(i)] = target;
        if (target == kStandardStream)
            continue; // no file: nothing to replace or to claim
        const QString targetCanonical = canonical(target);
        if (inputsCanonical.contains(targetCanonical))
            refusals[std::size_t(i)] = FileLine(target, QStringLiteral("Refused: it would replace an input"));
        else if (claimed.contains(targetCanonical))
            refusals[std::size_t(i)] =
                FileLine(target, QStringLiteral("Refused: it was already written from another input"));
        else if (!job.force && exists(target))
            refusals[std::size_t(i)] = ExistsLine(target);
        else
            claimed << targetCanonical;
    }

    // Workers take the inputs in order; the reports come out in the inputs' order as each one
    // and those before it are done.
    std::vector<tFileOutcome> outcomes(perInput);
    std::vector<char> finished(perInput, 0);
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<qsizetype> next{0};
    qsizetype doneCount = 0;
    const auto work = [&] {
        for (qsizetype i; (i = next++) < count;) {
            tFileOutcome outcome;
            if (!refusals[std::size_t(i)].isEmpty())
                outcome = {{refusals[std::size_t(i)]}, true};
            else
                outcome =
                    TitleOneFile(job, settings, params, saveType, job.inputs[i], targets[std::size_t(i)]);
            const std::lock_guard lock(mutex);
            outcomes[std::size_t(i)] = std::move(outcome);
            finished[std::size_t(i)] = 1;
            ++doneCount;
            changed.notify_all();
        }
    };
    const int wanted = std::clamp<qsizetype>(job.jobs.value_or(OnlineProcessors()), 1, count);

    QElapsedTimer clock;
    clock.start();
    int failed = 0;
    const auto report = [&] {
        std::unique_lock lock(mutex);
        for (qsizetype i = 0; i < count; ++i) {
            changed.wait(lock, [&] {
                if (progress) {
                    std::fprintf(err, "\r\033[K%s",
                                 ProgressLine(doneCount, count, double(clock.elapsed()) / 1000)
                                     .toLocal8Bit()
                                     .constData());
                    std::fflush(err);
                }
                return finished[std::size_t(i)] != 0;
            });
            const tFileOutcome& outcome = outcomes[std::size_t(i)];
            for (const QString& text : outcome.lines)
                line(text);
            failed += outcome.failed ? 1 : 0;
        }
    };
    // The workers title the files while this thread reports them; the files of a worker that
    // could not start are titled here first.
    ForEachShare(wanted + 1, [&](int share) {
        if (share == 0)
            report();
        else
            work();
    });

    if (progress)
        std::fputs("\r\033[K", err);
    if (failed && count > 1)
        std::fprintf(err, "ornalis-title: %d of %lld files failed\n", failed, static_cast<long long>(count));
    return failed ? 1 : 0;
}
