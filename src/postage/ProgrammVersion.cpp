#include "postage/ProgrammVersion.h"

// The registered text, not the build's version: the operator checks it against its register.
StringC GLProgrammVersionVom(u"KESTROVANE.01, VERSION 15 VOM 21.12.2022");
