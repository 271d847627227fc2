/// @file
/// A column of labelled fields: each field to the right of its label, the labels in a column of
/// their own as wide as the widest of them, so the fields line up.
#pragma once

#include <zavlin/components/arrangement.h>
#include <zavlin/controls/label.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace Zavlin::Controls {

/// A column whose rows are a label and a field (a control or an arrangement): `Form form{{u"Name:",
/// &name, Size::Flex()}, {u"Port:", &port}}`. The labels are the form's own and Tab passes over
/// them; anything else added (Column::Add) goes below the fields as in any column.
class Form : public Column {
  public:
    /// One labelled field: the label's text, the field and the field's width.
    struct Field {
        /// A control.
        Field(std::u16string text, Control* c, Size s = Size::Fit())
            : label(std::move(text)), item(c, s) {}
        /// An arrangement.
        Field(std::u16string text, Arrangement* a, Size s = Size::Fit())
            : label(std::move(text)), item(a, s) {}
        /// The label's text.
        std::u16string label;
        /// The field and its width.
        Item item;
    };

    /// A form without fields.
    Form() = default;
    /// A form of `fields`, in order.
    Form(std::initializer_list<Field> fields);

    /// Appends a field under the others; a field that is a control and has no label tied to it
    /// yet is tied to its label (Control::SetLabel), which names it for a screen reader.
    Form& AddField(const Field& field);
    /// Sets the attribute of every label, those added later too (by default its window's
    /// colour, so the labels lie on the window's background).
    void SetLabelColor(uint16_t attribute);
    /// Sets the columns between the label column and the fields (2 by default).
    void SetLabelGap(uint32_t cells);
    /// The label column's width: the widest label's columns.
    uint32_t GetLabelWidth() const;

  private:
    // A label as wide as the form's label column.
    class FieldLabel : public Label {
      public:
        FieldLabel(const Form& owner, std::u16string caption)
            : Label(std::move(caption)), form(owner) {}
        Extent GetNaturalSize() const override { return {form.GetLabelWidth(), 1}; }
        bool IsTabStop() const override { return false; }

      private:
        const Form& form;
    };

    std::vector<FieldLabel*> labels;
    std::vector<Row*> rows;
    std::optional<uint16_t> labelColor;
    uint32_t labelGap = 2;
};

}  // namespace Zavlin::Controls
