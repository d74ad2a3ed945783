#include "app/TitleTool.h"

#include "common/FileDate.h"
#include "common/NativeName.h"
#include "common/OneLine.h"
#include "common/WorkerThread.h"
#include "picture/CanvasLimits.h"
#include "picture/Exif.h"
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/RowBand.h"
#include "picture/SavePicture.h"
#include "picture/TitleDocument.h"
#include "title/TitleLayout.h"
#include "title/TitleSizing.h"
#include "title/TitleTemplate.h"

#include <QDir>
#include <QFileInfo>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace TavoUnitGraphics;

namespace {

QDateTime ModifiedAt(const QString& path) {
    const auto info = TavoUnit::StatNative(path);
    return info ? QDateTime::fromSecsSinceEpoch(info->st_mtim.tv_sec) : QDateTime();
}

tTitleFacts FactsOf(const QString& input, const PictureSource& source) {
    const QFileInfo file(input);
    const Exif::tFacts exif = Exif::ReadFacts(source.metadata().exif);
    tTitleFacts facts;
    facts.name = file.fileName();
    facts.stem = file.completeBaseName();
    facts.width = source.size().width();
    facts.height = source.size().height();
    facts.captureDate = ExifDateTime(exif.dateTimeOriginal);
    facts.fileDate = ModifiedAt(input);
    facts.make = exif.make;
    facts.model = exif.model;
    return facts;
}

// The metadata a JPEG or PNG file gets: the picture is upright and sRGB now, so the orientation
// is 1, the thumbnail (which shows no title) goes, and no profile comes along.
tPictureMetadata KeptFor(const PictureSource& source, std::uint8_t saveType) {
    if (saveType != stJpeg && saveType != stPng)
        return {};
    const tPictureMetadata& found = source.metadata();
    return {
        Exif::UprightCopy(found.exif), found.xmp.isEmpty() ? QByteArray() : Exif::UprightXmp(found.xmp), {}};
}

// The writer runs while the decoder thread fills its rows. Either way the decoder is joined before
// this returns; when the picture failed, that is the error told (the writer failed only for want
// of its rows). stopDecoder lets a decoder waiting on the writer go.
template <typename Write, typename StopDecoder>
void WriteBesideDecoder(std::thread& decoder, const std::exception_ptr& decodeError, const Write& write,
                        const StopDecoder& stopDecoder) {
    try {
        write();
    } catch (...) {
        stopDecoder();
        decoder.join();
        if (decodeError)
            std::rethrow_exception(decodeError);
        throw;
    }
    decoder.join();
    if (decodeError) // cannot happen once the writer has had every row; kept as a guard
        std::rethrow_exception(decodeError);
}

// How far the decoder may run ahead of the writer: half a megabyte of rows, 16 to 64 of them.
int DecoderLead(int width) {
    return std::clamp(int((512 << 10) / (qint64(width) * 3 + 1)), 16, 64);
}

// Rows from the decoder through the composition to the writer without the picture in memory:
// the decoder on one core fills a band of a few rows, the writer on the others (their own
// threads for PNG) takes them as they come and releases them for reuse.
void StreamTitledFile(std::unique_ptr<PictureSource> source, const tTitleDocument& document,
                      const tTitleLayout& layout, std::uint8_t saveType, const tImageParams& params,
                      const QString& target, const tPictureMetadata& keep, int held) {
    tRowBand band(source->size(), held + DecoderLead(source->size().width()));
    std::exception_ptr decodeError;
    std::thread decoder([&] {
        bool ok = false;
        bool stoppedByWriter = false; // then the writer's error is the one to tell
        try {
            source->decodeRows([&](int y) {
                uchar* row = band.rowForDecoding(y);
                stoppedByWriter = row == nullptr;
                return row;
            });
            ok = true;
        } catch (...) {
            if (!stoppedByWriter)
                decodeError = std::current_exception();
        }
        source.reset(); // the file's bytes go as soon as the pixels are out
        band.finish(ok);
    });
    struct JoinFirst { // the decoder writes into the band: it ends before the band goes
        std::thread& thread;
        tRowBand& band;
        ~JoinFirst() {
            if (thread.joinable()) {
                band.abandon();
                thread.join();
            }
        }
    } joinFirst{decoder, band};
    tComposedFeed rows = document.composedRowsFor(layout, &band);
    WriteBesideDecoder(
        decoder, decodeError, [&] { SavePictureRows(rows, saveType, params, target, keep); },
        [&] { band.abandon(); });
}

} // namespace

void ComposeTitledFile(const QString& input, const QString& target, std::uint8_t saveType,
                       const tTitleSettings& settings, const QString& title, const tImageParams& params,
                       const tPictureTitling& titling) {
    std::unique_ptr<PictureSource> source = PictureSource::open(input);
    // The same document the window saves from, with the picture decoded straight into its place.
    tTitleSettings look =
        SizedForPicture(settings, source->size(), titling.fontSizePercent, titling.borderPercent);
    tTitleDocument document(look);
    document.setTitle(titling.titleTemplate ? titling.titleTemplate->expand(FactsOf(input, *source)) : title);
    const tPictureMetadata keep = titling.keepMetadata ? KeptFor(*source, saveType) : tPictureMetadata{};
    const tTitleLayout layout = document.layoutFor(source->size());
    CheckCanvas(layout, saveType);
    const int held = RowsHeldWhileWriting(saveType, layout.canvas.width());
    if (!layout.picture.isEmpty() && held > 0 && source->decodesInOrder()) {
        StreamTitledFile(std::move(source), document, layout, saveType, params, target, keep, held);
        return;
    }
    // Otherwise the titled picture is made whole in memory, within the window's limit.
    if (PixelBufferTooLarge(layout.canvas.width(), layout.canvas.height()))
        throw NotAPicture(QStringLiteral("%1 x %2 is too large with its title and border (as %3; JPEG or PNG "
                                         "from an upright JPEG has no such limit)")
                              .arg(layout.canvas.width())
                              .arg(layout.canvas.height())
                              .arg(QString::fromLatin1(SaveExtensions[saveType] + 1).toUpper()));
    QImage canvas = document.composeFrame(layout);
    if (layout.picture.isEmpty()) {
        SavePictureFile(std::move(canvas), saveType, params, target, {}, keep);
        return;
    }

    // The picture is decoded on one core straight into its place while the writer, on the
    // other, encodes every row as soon as it is there.
    uchar* topLeft = canvas.scanLine(layout.picture.y()) + std::size_t(layout.picture.x()) * 3;
    const qsizetype stride = canvas.bytesPerLine();
    const int pictureHeight = layout.picture.height();
    std::mutex mutex;
    std::condition_variable progress;
    int decodedRows = 0;
    bool finished = false;
    std::exception_ptr decodeError;
    source->setRowsDone([&](int rows) {
        const std::lock_guard lock(mutex);
        decodedRows = rows;
        progress.notify_all();
    });
    std::thread decoder([&] {
        std::exception_ptr failure;
        try {
            source->decodeInto(topLeft, stride);
        } catch (...) {
            failure = std::current_exception();
        }
        source.reset(); // the file's bytes go as soon as the pixels are out
        const std::lock_guard lock(mutex);
        decodeError = failure;
        finished = true;
        if (!failure)
            decodedRows = pictureHeight;
        progress.notify_all();
    });
    struct JoinFirst { // the decoder writes into the canvas: it ends before the canvas goes
        std::thread& thread;
        ~JoinFirst() {
            if (thread.joinable())
                thread.join();
        }
    } joinFirst{decoder};
    // The picture's last row counts as there only once the decoder has read the file to its
    // end: a fault after the pixels (data after them, a missing end) fails the picture before
    // the writer can finish a file from it.
    const tRowGate rowReady = [&](int row) {
        const int needed = std::min(row - layout.picture.y() + 1, pictureHeight);
        if (needed <= 0)
            return true;
        std::unique_lock lock(mutex);
        const auto rowsThere = [&] {
            return needed < pictureHeight && decodedRows >= needed;
        };
        progress.wait(lock, [&] { return finished || rowsThere(); });
        return rowsThere() || (finished && !decodeError);
    };

    // GIF counts the colours of the rows as they come and then quantizes in the bitmap's own
    // memory: it gets a view of the canvas, which stays ours (the decoder writes into it until
    // it is joined, whatever the writer does).
    QImage written = saveType == stGif ? QImage(canvas.bits(), canvas.width(), canvas.height(),
                                                canvas.bytesPerLine(), QImage::Format_RGB888)
                                       : canvas;
    WriteBesideDecoder(
        decoder, decodeError,
        [&] { SavePictureFile(std::move(written), saveType, params, target, rowReady, keep); }, [] {});
}

QString OutputPathFor(const tTitleJob& job, const QString& input, std::uint8_t saveType) {
    // The window's rule: the type's extension replaces the name's (holiday.png as JPEG is
    // holiday.jpg), so a file's name never tells another type than its data.
    if (!job.output.isEmpty())
        return TargetPathFor(job.output, saveType);
    const QString name = QFileInfo(input).completeBaseName() + QString::fromLatin1(SaveExtensions[saveType]);
    return QDir(job.outputDir).filePath(name);
}

namespace {

// The system's view of a name (NativeName.h): also a name that is no UTF-8 is found.
bool exists(const QString& path) {
    return TavoUnit::StatNative(path).has_value();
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
        try {
            ComposeTitledFile(input, target, saveType, settings, job.title, params,
                              {&job.titleTemplate, job.fontSizePercent, job.borderPercent, job.keepMetadata});
        } catch (const CanvasTooLarge& e) {
            return fail(
                QStringLiteral("%1: %2").arg(QFileInfo(input).fileName(), QString::fromUtf8(e.what())));
        } catch (const NotAPicture&) {
            return fail(QStringLiteral("Load failed: %1").arg(QFileInfo(input).fileName()));
        } catch (const PictureReadError& e) {
            return fail(QStringLiteral("Read failed: %1").arg(QString::fromUtf8(e.what())));
        } catch (const std::exception& e) {
            return fail(QStringLiteral("Write failed: %1: %2").arg(target, QString::fromUtf8(e.what())));
        }
        if (job.keepDate || params.Original) {
            const auto stamp = TavoUnit::FileAgeOf(input);
            if (!stamp || !TavoUnit::SetFileDateOf(target, *stamp))
                outcome.lines << QStringLiteral("Date not set: %1").arg(target);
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
        inputsCanonical << canonical(input);

    const bool progress = !job.quiet && count > 1 && ::isatty(::fileno(err));
    const auto line = [&](const QString& text) {
        if (progress)
            std::fputs("\r\033[K", err);
        std::fprintf(err, "%s\n", TavoUnit::OneLine(text).toLocal8Bit().constData());
    };

    if (!job.outputDir.isEmpty() && !isFolder(job.outputDir)) {
        line(QStringLiteral("No such folder: %1").arg(job.outputDir));
        return 1;
    }

    // Every target is settled first, in the inputs' order: the same input gets a contested name
    // however the work is shared out, and what is refused is refused before anything is written.
    std::vector<QString> targets(perInput), refusals(perInput);
    QStringList claimed;
    for (qsizetype i = 0; i < count; ++i) {
        const QString target = OutputPathFor(job, job.inputs[i], saveType);
        const QString targetCanonical = canonical(target);
        targets[std::size_t(i)] = target;
        if (inputsCanonical.contains(targetCanonical))
            refusals[std::size_t(i)] = QStringLiteral("Refused: %1 would replace an input").arg(target);
        else if (claimed.contains(targetCanonical))
            refusals[std::size_t(i)] =
                QStringLiteral("Refused: %1 was already written from another input").arg(target);
        else if (!job.force && exists(target))
            refusals[std::size_t(i)] = QStringLiteral("Exists: %1 (use --force to replace it)").arg(target);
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
    std::vector<std::jthread> workers;
    try {
        for (int w = 0; w < wanted; ++w)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for do the same work; none at all, this one does it.
        if (workers.empty())
            work();
    }

    QElapsedTimer clock;
    clock.start();
    int failed = 0;
    std::unique_lock lock(mutex);
    for (qsizetype i = 0; i < count; ++i) {
        changed.wait(lock, [&] {
            if (progress) {
                std::fprintf(
                    err, "\r\033[K%s",
                    ProgressLine(doneCount, count, double(clock.elapsed()) / 1000).toLocal8Bit().constData());
                std::fflush(err);
            }
            return finished[std::size_t(i)] != 0;
        });
        const tFileOutcome& outcome = outcomes[std::size_t(i)];
        for (const QString& text : outcome.lines)
            line(text);
        failed += outcome.failed ? 1 : 0;
    }
    lock.unlock();
    workers.clear(); // every input is done: the threads have ended or are about to

    if (progress)
        std::fputs("\r\033[K", err);
    if (failed && count > 1)
        std::fprintf(err, "%d of %lld files failed\n", failed, static_cast<long long>(count));
    return failed ? 1 : 0;
}
