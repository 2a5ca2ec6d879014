/*
 * Defines the global window pointer, which the window's destructor resets.
 */
#include "client/finance/FCXZX_THJLCX.h"

TCXZX_THJLCX* CXZX_THJLCX = nullptr;

TCXZX_THJLCX::~TCXZX_THJLCX() {
    if (CXZX_THJLCX == this) CXZX_THJLCX = nullptr;
}
