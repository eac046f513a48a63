#include "game/collection/RewardedADBtnManager.h"
