/*
 * Defines the global work form pointer, null until something assigns it.
 */
#include "client/repair/FWXYW_YYWXYW.h"

TWXYW_YYWXYW* WXYW_YYWXYW = nullptr;
