#include "client/frame/FWTWH_DYMBPZ.h"

TWTWH_DYMBPZ* WTWH_DYMBPZ = nullptr;
