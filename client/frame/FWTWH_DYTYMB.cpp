/*
 * Defines the global window pointer, which is null until it is assigned.
 */
#include "client/frame/FWTWH_DYTYMB.h"

TWTWH_DYTYMB* WTWH_DYTYMB = nullptr;
