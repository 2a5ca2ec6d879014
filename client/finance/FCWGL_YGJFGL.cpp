#include "client/finance/FCWGL_YGJFGL.h"

TCWGL_YGJFGL* CWGL_YGJFGL = nullptr;
