/*
 * Defines the global window pointer, which the window's destructor resets.
 */
#include "client/finance/FCXZX_XSJLCX.h"

TCXZX_XSJLCX* CXZX_XSJLCX = nullptr;

TCXZX_XSJLCX::~TCXZX_XSJLCX() {
    if (CXZX_XSJLCX == this) CXZX_XSJLCX = nullptr;
}
