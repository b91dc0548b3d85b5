#pragma once

// Hands the scheduling screen the builder of the order's detail screen; the
// module's shared library calls it at load time, tests before they build a
// scheduling screen.
namespace korva::detail {
void instalaDetalhe();
}
