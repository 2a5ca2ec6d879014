#include "client/repair/FWXYW_GSYWGZ.h"

TWXYW_GSYWGZ* WXYW_GSYWGZ = nullptr;
