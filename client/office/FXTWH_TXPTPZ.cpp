#include "client/office/FXTWH_TXPTPZ.h"

TXTWH_TXPTPZ* XTWH_TXPTPZ = nullptr;
