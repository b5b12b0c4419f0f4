#include "account/FNOneClickLoginController.h"
