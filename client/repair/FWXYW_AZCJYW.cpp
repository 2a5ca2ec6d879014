/*
 * Defines the global pointer to the work form, null at start.
 */
#include "client/repair/FWXYW_AZCJYW.h"

TWXYW_AZCJYW* WXYW_AZCJYW = nullptr;
