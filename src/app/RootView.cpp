#include "RootView.h"

#include "Alert.h"
#include "Brand.h"
#include "Bridge.h"
#include "transactions/TransactionEditorDialog.h"
#include "LockCover.h"
#include "SplitRoot.h"
#include "TextStyles.h"

#include <QMessageBox>
#include <QVBoxLayout>

namespace zentavo {

RootView::RootView(Bridge& bridge, QWidget* parent) : QWidget(parent), bridge_(bridge)
{
    setObjectName(QStringLiteral("root"));
    // The program's accent tints every control of the window.
    Brand::tint(this);

    split_ = new SplitRoot(bridge_);
    cover_ = new LockCover(bridge_, split_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cover_);

    connect(&bridge_, &Bridge::editorChanged, this, &RootView::syncEditor, Qt::QueuedConnection);
    connect(&bridge_, &Bridge::storeChanged, this, &RootView::syncProblem, Qt::QueuedConnection);
    // A load problem is there before the first change: show it once the loop runs.
    QMetaObject::invokeMethod(this, &RootView::syncProblem, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &RootView::syncEditor, Qt::QueuedConnection);
}

void RootView::syncEditor()
{
    const auto& request = bridge_.ui().editor();
    if (editor_ && (!request || request->id != editor_->requestID())) {
        // Replaced or withdrawn: the open sheet goes, without touching the state.
        QPointer<TransactionEditorDialog> old = editor_;
        editor_ = nullptr;
        old->done(QDialog::Rejected);
    }
    if (editor_ || !request)
        return;
    auto* sheet = new TransactionEditorDialog(bridge_, *request, window());
    sheet->setWindowModality(Qt::WindowModal);
    editor_ = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (editor_ == sheet) {
            editor_ = nullptr;
            bridge_.ui().setEditor(std::nullopt);
        }
        sheet->deleteLater();
    });
    sheet->open();
}

void RootView::syncProblem()
{
    const auto& problem = bridge_.store().problem();
    if (!problem) {
        if (alert_) {
            QPointer<QMessageBox> old = alert_;
            alert_ = nullptr;
            old->done(QMessageBox::Ok);
        }
        return;
    }
    const QString text = qtext(*problem);
    if (alert_) {
        alert_->setText(text); // a later problem replaces the earlier one
        return;
    }
    auto* box = new Alert(QMessageBox::Warning, QStringLiteral("Zentavo"), text, QMessageBox::Ok, window());
    box->setObjectName(QStringLiteral("problemAlert"));
    alert_ = box;
    // However the alert goes away, the problem is cleared.
    connect(box, &QMessageBox::finished, this, [this, box] {
        if (alert_ == box) {
            alert_ = nullptr;
            bridge_.store().clearProblem();
        }
        box->deleteLater();
    });
    box->open();
}

} // namespace zentavo
