#include "account/FNMyMineVC.h"
