#include "bedforms/bedform_classification.hpp"

void describe_bedforms(ModelState&, const BedformInputs&, DescriptionText&) {}
