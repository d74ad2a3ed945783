#include "app/TitleTool.h"

#include "app/StandardStreams.h"

#include "common/FileDate.h"
#include "common/NativeName.h"
#include "common/OneLine.h"
#include "common/WorkerThread.h"
#include "picture/PictureErrors.h"
#include "picture/codecs/CanvasLimits.h"
#include "picture/codecs/CodecTable.h"
#include "picture/road/SavePicture.h"
#include "picture/road/TitlingPlan.h"
#include "title/TitleLayout.h"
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

namespace {

// What a file's titling noted on the way: metadata left out, frames of an animation left out.
struct tNotes {
    QStringList metadata, picture;
};

// ComposeTitledFile, with what it noted on the way added to *notes.
tTitleLayout ComposeNoting(const QString& input, const QString& target, const tTitlingRequest& request,
                           tReplace replace, tNotes* notes) {
    // Standard input: a picture's signature, checked as it is read.
    tTitlingPlan plan(input == kStandardStream ? tPictureInput::Stream(StandardStreams::ReadInput())
                                               : tPictureInput::File(input),
                      request);
    if (notes) {
        notes->metadata << plan.notes();
        notes->picture << plan.pictureNotes();
    }
    const auto write = [&](QIODevice& out) {
        plan.write(out);
    };
    if (target == kStandardStream)
        WriteToStandardOutput(write);
    else
        SaveThroughTemporaryFile(target, write, replace);
    return plan.layout();
}

} // namespace

tTitleLayout ComposeTitledFile(const QString& input, const QString& target, const tTitlingRequest& request,
                               tReplace replace) {
    return ComposeNoting(input, target, request, replace, nullptr);
}

QString OutputPathFor(const tTitleJob& job, const QString& input, std::uint8_t saveType) {
    // The window's rule: the type's extension replaces the name's (holiday.png as JPEG is
    // holiday.jpg), so a file's name never tells another type than its data.
    if (job.output == kStandardStream)
        return kStandardStream;
    if (!job.output.isEmpty())
        return TargetPathFor(job.output, saveType);
    const QString name = QFileInfo(input).completeBaseName() + SaveExtension(saveType);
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

// What the job asks of each picture.
tTitlingRequest RequestOf(const tTitleJob& job, const tTitleSettings& settings, const tImageParams& params,
                          std::uint8_t saveType) {
    tTitlingRequest request;
    request.look = settings;
    request.title = job.title;
    request.titleTemplate = &job.titleTemplate;
    request.fontSizePercent = job.fontSizePercent;
    request.borderPercent = job.borderPercent;
    request.saveType = saveType;
    request.params = params;
    request.keepMetadata = job.keepMetadata;
    request.stripGps = job.stripGps;
    request.lossless = job.lossless;
    return request;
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
        tNotes notes;
        try {
            layout = ComposeNoting(input, target, RequestOf(job, settings, params, saveType),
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
            for (const QString& note : notes.metadata)
                outcome.lines << FileLine(InputName(input), QStringLiteral("Metadata cut"), note);
        // The file holds more than the picture titled (an animation's other frames).
        if (!job.quiet)
            for (const QString& note : notes.picture)
                outcome.lines << FileLine(InputName(input), QStringLiteral("First frame only"), note);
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
