#pragma once

namespace korva::framework {

// The framework's share of the library load, for whoever links the module
// and the forms (the module's own load cannot reach the forms): loads the
// module-wide objects if needed and gives the error dialog the list of the
// accounting inconsistencies. The module's DBSync calls it after each load;
// it may run again.
void inicializaFramework();

} // namespace korva::framework
