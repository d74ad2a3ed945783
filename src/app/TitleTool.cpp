#include "app/TitleTool.h"

#include "common/FileDate.h"
#include "common/OneLine.h"
#include "picture/Exif.h"
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/SavePicture.h"
#include "picture/TitleDocument.h"
#include "title/TitleLayout.h"
#include "title/TitleSizing.h"
#include "title/TitleTemplate.h"

#include <QDir>
#include <QFileInfo>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

using namespace TavoUnitGraphics;

namespace {

tTitleFacts FactsOf(const QString& input, const PictureSource& source) {
    const QFileInfo file(input);
    const Exif::tFacts exif = Exif::ReadFacts(source.metadata().exif);
    tTitleFacts facts;
    facts.name = file.fileName();
    facts.stem = file.completeBaseName();
    facts.width = source.size().width();
    facts.height = source.size().height();
    facts.captureDate = ExifDateTime(exif.dateTimeOriginal);
    facts.fileDate = file.lastModified();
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
        try {
            source->decodeInto(topLeft, stride);
        } catch (...) {
            decodeError = std::current_exception();
        }
        source.reset(); // the file's bytes go as soon as the pixels are out
        const std::lock_guard lock(mutex);
        finished = true;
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
    const tRowGate rowReady = [&](int row) {
        const int needed = std::min(row - layout.picture.y() + 1, pictureHeight);
        if (needed <= 0)
            return true;
        std::unique_lock lock(mutex);
        progress.wait(lock, [&] { return decodedRows >= needed || finished; });
        return !decodeError && decodedRows >= needed;
    };

    // GIF and BMP need every row before they start: the writer then takes the canvas over.
    if (saveType == stGif || saveType == stBmp) {
        decoder.join();
        if (decodeError)
            std::rethrow_exception(decodeError);
        SavePictureFile(std::move(canvas), saveType, params, target, {}, keep);
        return;
    }
    try {
        SavePictureFile(canvas, saveType, params, target, rowReady, keep);
    } catch (...) {
        decoder.join();
        if (decodeError)
            std::rethrow_exception(decodeError); // the picture's fault, not the writer's
        throw;
    }
    decoder.join();
    if (decodeError) // cannot happen once the writer has seen every row; kept as a guard
        std::rethrow_exception(decodeError);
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

QString canonical(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

} // namespace

int RunTitleJob(const tTitleJob& job, const tTitleSettings& settings, const tImageParams& params,
                std::FILE* err) {
    const std::uint8_t saveType = job.saveType.value_or(stJpeg);
    QStringList inputsCanonical;
    for (const QString& input : job.inputs)
        inputsCanonical << canonical(input);

    const bool progress = !job.quiet && job.inputs.size() > 1 && ::isatty(::fileno(err));
    const auto line = [&](const QString& text) {
        if (progress)
            std::fputs("\r\033[K", err);
        std::fprintf(err, "%s\n", TavoUnit::OneLine(text).toLocal8Bit().constData());
    };

    if (!job.outputDir.isEmpty() && !QFileInfo(job.outputDir).isDir()) {
        line(QStringLiteral("No such folder: %1").arg(job.outputDir));
        return 1;
    }

    int failed = 0;
    QStringList written;
    for (qsizetype i = 0; i < job.inputs.size(); ++i) {
        const QString& input = job.inputs[i];
        const QString name = QFileInfo(input).fileName();
        if (progress) {
            std::fprintf(err, "\r\033[K[%lld/%lld] %s", static_cast<long long>(i + 1),
                         static_cast<long long>(job.inputs.size()),
                         TavoUnit::OneLine(name).toLocal8Bit().constData());
            std::fflush(err);
        }
        const QString target = OutputPathFor(job, input, saveType);
        const QString targetCanonical = canonical(target);
        if (inputsCanonical.contains(targetCanonical)) {
            line(QStringLiteral("Refused: %1 would replace an input").arg(target));
            ++failed;
            continue;
        }
        if (written.contains(targetCanonical)) {
            line(QStringLiteral("Refused: %1 was already written from another input").arg(target));
            ++failed;
            continue;
        }
        if (!job.force && QFileInfo::exists(target)) {
            line(QStringLiteral("Exists: %1 (use --force to replace it)").arg(target));
            ++failed;
            continue;
        }
        try {
            ComposeTitledFile(input, target, saveType, settings, job.title, params,
                              {&job.titleTemplate, job.fontSizePercent, job.borderPercent, job.keepMetadata});
            written << canonical(target);
        } catch (const NotAPicture&) {
            line(QStringLiteral("Load failed: %1").arg(name));
            ++failed;
            continue;
        } catch (const PictureReadError& e) {
            line(QStringLiteral("Read failed: %1").arg(QString::fromUtf8(e.what())));
            ++failed;
            continue;
        } catch (const std::exception& e) {
            line(QStringLiteral("Write failed: %1: %2").arg(target, QString::fromUtf8(e.what())));
            ++failed;
            continue;
        }
        if (job.keepDate || params.Original) {
            const auto stamp = TavoUnit::FileAgeOf(input);
            if (!stamp || !TavoUnit::SetFileDateOf(target, *stamp))
                line(QStringLiteral("Date not set: %1").arg(target));
        }
    }
    if (progress)
        std::fputs("\r\033[K", err);
    if (failed && job.inputs.size() > 1)
        std::fprintf(err, "%d of %lld files failed\n", failed, static_cast<long long>(job.inputs.size()));
    return failed ? 1 : 0;
}
