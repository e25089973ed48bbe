#pragma once
#include "db/SqliteConnection_p.h"
