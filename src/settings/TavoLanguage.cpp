/*
 * Gathers the addresses of the bilingual pairs from four tables into one list, so a check can walk
 * them all without knowing the tables. The list is built on the first call and later calls return
 * a view of the same one. Single texts are named by hand, so a new one is not covered until it is
 * added here, while entries added to the three arrays come in through the loops.
 */
#include "settings/TavoLanguage.h"

#include "settings/TavoImageParametersTexts.h"
#include "settings/TavoMessagesTexts.h"
#include "settings/uDataTexts.h"

#include <vector>

namespace TavoLanguage {

std::span<const tLangText* const> AllLangTexts() {
    // Static because the returned span only points into the vector: a local one would die on
    // return and leave the span dangling. Initialisation happens once, even when threads make the
    // first call together.
    static const std::vector<const tLangText*> all = [] {
        std::vector<const tLangText*> list{
            &txtYes, &txtNo, &txtCancel, &txtClose, &txtSet, &txtSetHint, &txtCloseHint, &txtProgramInProcess,
            &txtRequestIgnored, &txtLoadFailed, &txtFileNotFound, &txtPathNotFound, &txtQuickAccess,
            &txtModificationFound, &txtShowAgain, &txtFile, &txtOpen, &txtSave, &txtProperties, &txtExit,
            &txtLanguage, &txtEnglish, &txtRussian, &txtHelp, &txtShowWarnings, &txtAbout, &txtExitHint,
            &txtOpenHint, &txtSaveHint, &txtUnknown, &txtTargetSizeHint, &txtScaledSize, &txtSelectSource,
            &txtAssignTarget, &txtLoading, &txtSaving, &txtFormation, &txtFinalization, &txtFont,
            &txtAlignment, &txtAlignLeft, &txtCenter, &txtAlignRight, &txtLocation, &txtAbove, &txtBelow,
            &txtBackground, &txtSetDefaults, &txtLookIn, &txtImageName, &txtGraphicsOfType, &txtSaveIn,
            &txtSaveAsType, &txtSize, &txtColor, &txtFirstAidHint, &txtOriginalDate, &txtMoveHint,
            &txtCustomColor,
            // uData
            &uData::txtProgramTitle, &uData::txtText, &uData::txtTextHint, &uData::txtSelectTextHint,
            &uData::txtBorder, &uData::txtBorderHint, &uData::txtSizeHint, &uData::txtTitlePrompt,
            &uData::txtSetColor, &uData::txtSetBorderColor, &uData::txtSetBackgroundColor,
            // message box
            &TavoMessages::txtConfirmExit, &TavoMessages::txtAbortIgnored,
            // image parameters window
            &TavoImageParameters::txtColorTransparency, &TavoImageParameters::txtCompressionQuality,
            &TavoImageParameters::txtLow, &TavoImageParameters::txtHigh,
            &TavoImageParameters::txtCompressionLevel, &TavoImageParameters::txtNone,
            &TavoImageParameters::txtBest};
        // The loop variable must stay a reference. With a copy, &t would be the address of a loop
        // local that is gone after each pass, not of the array's entry.
        for (const auto& t : WarningSubtitles)
            list.push_back(&t);
        for (const auto& t : ShowSwitchHints)
            list.push_back(&t);
        for (const auto& t : ColorNameTexts)
            list.push_back(&t);
        // ColorMenuTexts is not added, since its entries are copies of txtCustomColor and
        // ColorNameTexts, which are already in the list.
        return list;
    }();
    return all;
}

} // namespace TavoLanguage
