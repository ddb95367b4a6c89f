// The error of a pattern the block field cannot hold for its lines or the
// blocks of one, apart from the others: HashLife, which has neither, may
// take the pattern instead. Raised by the readers' checks, kept by
// ReadingFile.
#pragma once

#include "Common.h"

class TFieldLimitError : public TQuorvanError {
public:
    using TQuorvanError::TQuorvanError;
};
