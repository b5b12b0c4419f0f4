#include "firna/device/FNDeviceVC.h"
