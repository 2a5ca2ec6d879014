#include "client/sales/FXSLB_CPDQGL.h"

TXSLB_CPDQGL* XSLB_CPDQGL = nullptr;
