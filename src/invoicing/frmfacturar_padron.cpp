// The invoicing dialog's lookup of the customer's CUIT in the taxpayer register.
#include <QComboBox>
#include <QLineEdit>

#include "core/caso_propio.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "invoicing/consulta_cuit.h"
#include "invoicing/frmfacturar.h"
#include "platform/dialogos.h"

using namespace Facturacion;

namespace {

void log_i(const QString& texto) { General_Functions::escribir_log(texto, QStringLiteral("I")); }

// The busy state, ended once: early where a box follows, else when the handler returns.
class Ocupado {
public:
    Ocupado() { General_Functions::modo_ocupado(true); }
    ~Ocupado() { terminar(); }
    // Safe to call twice: the first call clears activo_, so when the catch below has already ended
    // the state, the destructor's call does nothing and each modo_ocupado(true) gets one
    // modo_ocupado(false).
    void terminar() {
        if (activo_) General_Functions::modo_ocupado(false);
        activo_ = false;
    }

private:
    bool activo_ = true;
};

}  // namespace

// The form's boxes change only after the clerk answers Si; every earlier return leaves them as
// they were.
void frmFacturar::Command_recuperar_datos_CUIT_Click() {
    Ocupado ocupado;
    const QString titulo_error = QStringLiteral("Error en los datos ingresados.");
    if (Combo_tipo_doc_->currentText() != QLatin1String("CUIT")) {
        Dialogos::instancia().mensaje(QStringLiteral("Esta funcionalidad está solo disponible para tipo de documento CUIT."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, titulo_error);
        return;
    }
    // Keeps the number as typed, because setting the IVA condition further down may empty the box;
    // this copy is what gets written back.
    const QString cuit = Text_cuit_->text();
    if (cuit.isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("El campo 'Número de Documento' esta vacío."), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Critico, titulo_error);
        return;
    }

    QString respuesta;
    try {
        respuesta = consultar_padron(cuit);
    } catch (const ErrorBrisolvek& e) {
        // The destructor runs only when the handler returns, which is after the box is answered,
        // so the busy state has to end here by hand.
        ocupado.terminar();
        Dialogos::instancia().mensaje(QStringLiteral("ER RC001: Se produjo un error al Intentar recuperar la información de los clientes de "
                                                     "los servicios de la AFIP."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico,
                                      QStringLiteral("Error al intentar recuperar datos de AFIP."));
        // The box gives only the general message; the details go to the log. Number 13,
        // description "X" and origin "Y" give "ER RC001 - 13 X 0 Y".
        General_Functions::escribir_log(QStringLiteral("ER RC001 - ") + QString::number(e.numero()) + QLatin1Char(' ') + e.descripcion() +
                                            QStringLiteral(" 0 ") + e.origen(),
                                        QStringLiteral("E"));
        return;
    }

    const DatosPadron datos = leer_datos_padron(respuesta);
    if (!datos.encontrado()) {
        const QString texto = texto_no_encontrado(cuit, datos.falla);
        Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("No se encontraron datos"));
        log_i(texto);
        return;
    }
    // The quote opened before the number stays open here; both log lines below close it with their
    // own leading "'".
    const QString encontrados = QStringLiteral("Se encontraron datos en AFIP asociados al CUIT '") + cuit;
    // Anything but Si counts as a refusal, so an answer that isn't a clear yes overwrites nothing.
    if (Dialogos::instancia().mensaje(texto_datos_encontrados(cuit, datos), Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta,
                                      QStringLiteral("Datos del Cliente")) != Dialogos::Respuesta::Si) {
        log_i(encontrados + QStringLiteral("' y el usuario los ignoró."));
        return;
    }
    log_i(encontrados + QStringLiteral("' y el usuario los usa para sobreescrivir los datos de Brisolvek."));
    Text_rz_->setText(General_Functions::caso_propio(datos.nombre));
    Text_dom_->setText(General_Functions::caso_propio(datos.direccion));
    Text_loc_->setText(General_Functions::caso_propio(datos.localidad));
    // The condition's rule makes the kind "CUIT", whose own rule may empty a number typed
    // without hyphens: the lookup never changes the number.
    seleccionar(Combo_iva_, QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"));
    // Has to stay after the condition is selected: written earlier, the number could be emptied
    // again.
    Text_cuit_->setText(cuit);
    // The condition set above is a fixed choice that takes nothing from datos, hence the request
    // to check it.
    Dialogos::instancia().mensaje(QStringLiteral("Se recuperaron los datos de la AFIP. Controle que la condición del IVA del cliente sea correcta."));
}
