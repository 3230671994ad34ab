/*
 * Supplies the kit's global parameter object where none exists, hooking up the error capture first
 * so that reports made during its construction are kept too.
 */
#include "pdfin/GlobalParamsWrapper.h"

#include "pdfin/KitErrorCapture.h"

#include <poppler/GlobalParams.h>

GlobalParamsWrapper::GlobalParamsWrapper()
{
    pdfin::installKitErrorCapture();
    if (!globalParams) {
        globalParams = std::make_unique<GlobalParams>();
        created_here_ = true;
    }
    globalParams->setTextEncoding("UTF-8");
}

GlobalParamsWrapper::~GlobalParamsWrapper()
{
    if (created_here_)
        globalParams.reset();
}

void ensureGlobalParams()
{
    static GlobalParamsWrapper kitParameters;
}
