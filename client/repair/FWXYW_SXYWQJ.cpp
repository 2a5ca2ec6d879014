/*
 * Holds the global pointer to the carry-in settlement form, initially null.
 */
#include "client/repair/FWXYW_SXYWQJ.h"

TWXYW_SXYWQJ* WXYW_SXYWQJ = nullptr;
