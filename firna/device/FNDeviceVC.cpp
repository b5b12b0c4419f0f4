#include "device/FNDeviceVC.h"
