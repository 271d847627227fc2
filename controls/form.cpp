#include <zavlin/components/window.h>
#include <zavlin/controls/form.h>
#include <zavlin/text/text_width.h>

#include <algorithm>

namespace Zavlin::Controls {

Form::Form(std::initializer_list<Field> fields) {
    for (const Field& field : fields) AddField(field);
}

Form& Form::AddField(const Field& field) {
    Row& row = AddNew<Row>();
    row.SetGap(labelGap);
    FieldLabel& label = row.AddNew<FieldLabel>(Size::Fit(), *this, field.label);
    if (labelColor) {
        label.SetColor(*labelColor);
    }
    row.Add({field.item});
    // The field is named by its label for a screen reader, unless it has a label of its own.
    if (field.item.control && !field.item.control->GetLabel()) field.item.control->SetLabel(&label);
    labels.push_back(&label);
    rows.push_back(&row);
    return *this;
}

void Form::SetLabelColor(uint16_t attribute) {
    labelColor = attribute;
    for (FieldLabel* label : labels) {
        label->SetColor(attribute);
    }
}

void Form::SetLabelGap(uint32_t cells) {
    labelGap = cells;
    for (Row* row : rows) row->SetGap(cells);
}

uint32_t Form::GetLabelWidth() const {
    uint32_t widest = 0;
    for (const FieldLabel* label : labels) widest = std::max(widest, TextColumns(label->GetText()));
    return widest;
}

}  // namespace Zavlin::Controls
