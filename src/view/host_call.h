#pragma once

// The host callbacks' call(), kept here for the views that include it by this name.
#include "core/hook.h"
