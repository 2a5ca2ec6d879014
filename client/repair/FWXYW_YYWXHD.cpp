/*
 * Defines the global settlement form pointer, null until something assigns it.
 */
#include "client/repair/FWXYW_YYWXHD.h"

TWXYW_YYWXHD* WXYW_YYWXHD = nullptr;
