#include "xfa/render/RenderKinds.h"

#include "core/StringC.h"
#include "postproc/BVField.h"

BVFieldList EmptyBVFieldList;
const StringC OPDFNIXs;
