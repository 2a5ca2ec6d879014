/*
 * Holds the global pointer to the carry-in work form, initially null.
 */
#include "client/repair/FWXYW_SXYWJX.h"

TWXYW_SXYWJX* WXYW_SXYWJX = nullptr;
