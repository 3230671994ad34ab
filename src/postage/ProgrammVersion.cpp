#include "postage/ProgrammVersion.h"

#include "postage/OrderManagementIdentity.h"

// The registered text, not the build's version: the operator checks it against its register.
StringC GLProgrammVersionVom(order_management::GLProgrammVersionVom);
