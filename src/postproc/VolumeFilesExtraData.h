#pragma once
// The output selection's volume-file variables are the document model's class.
#include "document/VolumeFilesExtraData.h"
