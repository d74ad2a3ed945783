#include "app/TitleTool.h"

#include "common/FileDate.h"
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"
#include "picture/Render.h"
#include "picture/SavePicture.h"
#include "title/TitleLayout.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

using namespace TavoUnitGraphics;

void ComposeTitledFile(const QString& input, const QString& target, std::uint8_t saveType,
                       const tTitleSettings& settings, const QString& title, const tImageParams& params) {
    std::unique_ptr<PictureSource> source = PictureSource::open(input);
    const QFont font = TitleFont(settings);
    const tTitleLayout layout = LayoutTitle(source->size(), settings, font, title);
    QImage composed =
        RenderTitledPicture(layout, settings, font, title, [&](uchar* topLeft, qsizetype stride) {
            source->decodeInto(topLeft, stride);
            source.reset(); // the file's bytes are not needed any more
        });
    SavePictureFile(std::move(composed), saveType, params, target);
}

QString OutputPathFor(const tTitleJob& job, const QString& input, std::uint8_t saveType) {
    if (!job.output.isEmpty())
        return job.output;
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
        std::fprintf(err, "%s\n", text.toLocal8Bit().constData());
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
                         static_cast<long long>(job.inputs.size()), name.toLocal8Bit().constData());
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
            ComposeTitledFile(input, target, saveType, settings, job.title, params);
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
