#include "high/High.h"

#include <QImage>
#include "stray/Stray.h"
