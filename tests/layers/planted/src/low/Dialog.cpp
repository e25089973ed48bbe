#include "low/Dialog.h"

#include <high/High.h>
