// What the MEX entry points share: the description of a host array for the
// host-free call paths, and the report of their error or warning. Included
// only by the entry points (gateway/mex_*.cpp), the code that talks to the
// host.
#pragma once

#include <mex.h>

#include <cstddef>

#include "protocol/call_arguments.hpp"

namespace velmoran {

// An array of any number of dimensions: rows, columns and the product of
// the further dimensions as pages. Its data is read only when it is a full,
// real double array.
inline ArgumentArray describe_array(const mxArray* a) {
    ArgumentArray d;
    d.is_double = mxIsDouble(a);
    d.is_sparse = mxIsSparse(a);
    d.is_complex = mxIsComplex(a);
    const mwSize n = mxGetNumberOfDimensions(a);
    const mwSize* dims = mxGetDimensions(a);
    d.dimensions = static_cast<int>(n);
    d.rows = static_cast<std::size_t>(dims[0]);
    d.cols = static_cast<std::size_t>(dims[1]);
    d.pages = 1;
    for (mwSize k = 2; k < n; ++k) d.pages *= static_cast<std::size_t>(dims[k]);
    d.data = d.is_double && !d.is_sparse && !d.is_complex ? mxGetPr(a) : nullptr;
    return d;
}

// The same array as the host's M x N view (N the product of all dimensions
// after the first), as the module's checks read it.
inline ArgumentArray describe_matrix(const mxArray* a) {
    ArgumentArray d = describe_array(a);
    d.cols *= d.pages;
    d.pages = 1;
    d.dimensions = 2;
    return d;
}

// Hands a call's error or warning to the host; the error does not return.
// The texts are passed as arguments of "%s": a '%' in them is not a format.
inline void report(const CallMessage* error, const CallMessage* warning) {
    if (error) mexErrMsgIdAndTxt(error->identifier, "%s", error->text);
    if (warning) mexWarnMsgIdAndTxt(warning->identifier, "%s", warning->text);
}

}  // namespace velmoran
