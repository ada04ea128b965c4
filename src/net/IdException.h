#pragma once
// Stand-in until the network exception family lands: the root of the network exceptions.
#include "ui/Exception.h"

class EIdException : public ui::Exception {
public:
    using ui::Exception::Exception;
};
