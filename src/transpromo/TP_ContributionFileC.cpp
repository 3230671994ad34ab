/*
 * Loads the form set stored under a design's key and finds single forms in it by a linear search
 * over their names.
 */
#include "transpromo/TP_ContributionFileC.h"

#include "core/XML_File.h"
#include "transpromo/TP_DesignFileNames.h"
#include "transpromo/TP_TopLevel.h"

void TP_ContributionFileC::init()
{
    name.flush();
    formSet.init();
}

bool TP_ContributionFileC::readContribution(StringC& errorText)
{
    StringC path = transpromo::fileKeyOf(name);
    path += u".xcontribution";
    XML_File file;
    if (file.readFile(path, errorText) != 1)
        return false;
    XML_Bit* root = transpromo::rootElementNamed(file, u"formSet");
    if (root == nullptr)
        return false;
    // Reached only with a usable root, so a failed read leaves the form set as it was.
    formSet.set(*root);
    return true;
}

TP_FormC* TP_ContributionFileC::getForm(const StringC& formName)
{
    for (int i = 0; i < formSet.forms.count(); ++i)
        if (formSet.forms[i].name == formName)
            return &formSet.forms[i];
    return nullptr;
}
