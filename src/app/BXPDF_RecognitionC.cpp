#include "app/BXPDF_RecognitionC.h"
