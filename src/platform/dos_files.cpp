#include "platform/dos_files.h"
