// The transaction editor's sheet: the form over TransactionEditor for one
// request. Every control writes one state of the editor and the whole form is
// drawn again from the editor after each edit and each change of the store.
#pragma once

#include "app/Sheet.h"
#include "ui/transactions/TransactionEditor.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zentavo {

class AmountField;
class AmountText;
class CategoryPickerWidget;
class SegmentedControl;
class SuggestionStrip;

class TransactionEditorDialog : public Sheet {
    Q_OBJECT
public:
    TransactionEditorDialog(Bridge& bridge, EditorRequest request, QWidget* parent);

    const Uuid& requestID() const { return editor_.request().id; }
    const TransactionEditor& editor() const { return editor_; }
    // The "Delete?" confirmation while it is shown.
    QMessageBox* deleteConfirmation() const { return confirmation_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Return saves; while the entry cannot be saved, it tells why instead.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct PartRow {
        Uuid id;
        AmountField* amount;
        CategoryPickerWidget* category;
        QLineEdit* memo;
    };

    QGroupBox* section(QVBoxLayout* column);
    QFormLayout* buildFirstSection(QVBoxLayout* column);
    QFormLayout* buildSecondSection(QVBoxLayout* column);
    QFormLayout* buildThirdSection(QVBoxLayout* column);
    QWidget* buildSplitBlock();

    // Runs an edit of the editor's states, then draws the form again.
    template <class Edit> void edit(Edit&& change);
    void refresh();
    void refreshAccounts();
    void refreshKind();
    void refreshParts();
    void refreshSchedule();
    void rebuildParts();
    void fillAccounts(QComboBox* combo, const std::vector<TransactionEditor::AccountRow>& rows,
                      const std::optional<Uuid>& held);

    void save();
    void closeChanged(); // closes once the screens behind have taken in what it changed
    void askDelete();

    TransactionEditor editor_;

    QLabel* heading_;
    SegmentedControl* direction_;
    AmountField* amount_;
    QLineEdit* payee_;
    SuggestionStrip* suggestions_;
    QFormLayout* second_;
    QComboBox* account_;
    SegmentedControl* type_;
    CategoryPickerWidget* category_;
    QWidget* splitBlock_;
    QVBoxLayout* partsColumn_;
    std::vector<PartRow> parts_;
    QPushButton* addPart_;
    AmountText* leftToSplit_;
    QLabel* transferLabel_;
    QComboBox* transfer_;
    QLabel* paymentNote_;
    QFormLayout* third_;
    QLabel* dateLabel_;
    QDateEdit* date_;
    QLineEdit* memo_;
    QCheckBox* cleared_;
    QComboBox* repeat_;
    QCheckBox* ends_;
    QDateEdit* lastDate_;
    QLabel* scheduleNote_;
    QLabel* problem_;
    QGroupBox* deleteSection_;
    QPushButton* delete_;
    QPushButton* saveButton_;
    QPointer<QMessageBox> confirmation_;
};

} // namespace zentavo
