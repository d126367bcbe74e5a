#include "QRNShared/Pathfinding/NavMeshInfo/PrecomputedNavmeshInfoPath.h"
