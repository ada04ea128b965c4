/*
 * Function-local static, built once on first call and destroyed at process exit.
 */
#include "vrtapi/LibraryTexts.h"

namespace VRTAPI {

const LibraryTexts& Texts() {
    static const LibraryTexts texts;
    return texts;
}

}  // namespace VRTAPI
