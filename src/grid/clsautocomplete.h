#pragma once
// clsAutoComplete: type-ahead completion for a text box from a sorted word list, with an
// optional drop-down list of the matching words under the box. One object per box.
//
// Words are kept in slots of exactly 20 characters (shorter words padded with blanks,
// longer ones cut), in ascending order of character codes (capitals before small letters).
// Typing offers the first word that begins with the typed text (without regard to case):
// the rest of the word is added and selected; the drop-down list shows every match when
// there is more than one.
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

class clsAutoComplete : public QObject {
    Q_OBJECT
public:
    static constexpr int kLargoPalabra = 20;

    clsAutoComplete();
    ~clsAutoComplete() override;

    bool UseDropDownList() const { return m_UseDropDownList; }
    // True sets the list up (attach a box first); False removes an existing list.
    void SetUseDropDownList(bool valor);
    QLineEdit* AutoCompleteTextbox() const { return TB; }
    void SetAutoCompleteTextbox(QLineEdit* caja);

    void AddItems(const QVariantList& valores);
    // Every value of the query's rows on the lists database, field after field, row after row.
    void AddItemsQuery(const QString& consulta);
    void AddItem(const QString& palabra);
    void Cleartems();
    QStringList GetList() const;
    // A message box: the additional message, then one line per word (padded to 20).
    void ShowList(const QString& mensajeAdicional) const;

    // The box's and the list's events, also run by code as the user would raise them.
    // TB_KeyPress answers with KeyAscii 0 when the key was swallowed.
    void TB_KeyPress(int& KeyAscii);
    void TB_KeyDown(int KeyCode);
    void TB_GotFocus();
    void TB_LostFocus();
    void TB_Validate();
    void DropDown_Click();
    void DropDown_KeyPress(int KeyAscii);
    void DropDown_DblClick();

    QListWidget* DropDown() const { return m_DropDown; }
    QString SugerenciaActual() const { return m_Sugerencia; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString Palabra(int i) const { return m_Palabras.at(i); }  // padded to 20
    void CrearLista();
    void QuitarLista();
    bool Completar(const QString& prefijo);
    void MedirLista();
    int InicioSeleccion() const;
    void SeleccionarTodo();

    QPointer<QLineEdit> TB;
    QPointer<QListWidget> m_DropDown;
    QStringList m_Palabras;  // the word list, one padded slot per word, in order
    QString m_Sugerencia;
    bool m_UseDropDownList = true;
    bool m_ListaCreada = false;
    int m_AltoFila = 0;  // row height of the list, pixels
};
