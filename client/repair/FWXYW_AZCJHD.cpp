/*
 * Defines the global pointer to the settlement form, null at start.
 */
#include "client/repair/FWXYW_AZCJHD.h"

TWXYW_AZCJHD* WXYW_AZCJHD = nullptr;
