#include "query/QueryTranslation.h"
