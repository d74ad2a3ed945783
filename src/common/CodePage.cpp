/*
 * Sorts the system locale into class 1 (Cyrillic), 2 (Hebrew) or 0 (the rest), going from the
 * locale's name to a code page pair and from the pair to the class.
 */
#include "common/CodePage.h"

#include <QLocale>
#include <QStringList>

namespace TavoUnit {

std::uint8_t CodePageClassOf(int ansi, int oem) {
    // The ANSI page is tested first and wins a conflict: (1255, 866) gives 2, while (1252, 866)
    // falls through to the OEM test and gives 1.
    if (ansi == 1251)
        return 1;
    if (ansi == 1255)
        return 2;
    if (oem == 855 || oem == 866)
        return 1;
    if (oem == 862)
        return 2;
    return 0;
}

tCodePages CodePagesOfLocale(const QString& localeName) {
    // Languages whose Windows locales use the Cyrillic ANSI page.
    static const QStringList cyrillic{QStringLiteral("ru"), QStringLiteral("uk"), QStringLiteral("be"),
                                      QStringLiteral("bg"), QStringLiteral("mk"), QStringLiteral("sr"),
                                      QStringLiteral("kk"), QStringLiteral("ky"), QStringLiteral("tt"),
                                      QStringLiteral("mn")};
    QString language = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // "sr_RS.UTF-8@latin" is "sr_RS" by now and becomes "sr"; lower case matters because the list
    // lookup is case-sensitive.
    language = language.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    if (cyrillic.contains(language))
        return {1251, 0};
    if (language == QLatin1String("he") || language == QLatin1String("iw"))
        return {1255, 0};
    // An OEM page of 0 matches no OEM test, so the ANSI page alone decides.
    return {1252, 0};
}

std::uint8_t DetectCodePageClass() {
    const tCodePages pages = CodePagesOfLocale(QLocale::system().name());
    return CodePageClassOf(pages.ansi, pages.oem);
}

} // namespace TavoUnit
