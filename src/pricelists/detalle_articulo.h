#pragma once
// What the article panel shows, without the panel: the article's lists row, its marks,
// orders, units and comment, the state of the mark pictures and buttons those give, the
// VAT and list-price texts, and the older price of an article listed without one.
// Every query binds its values: quotes and other characters in a code, supplier or
// description are data, never SQL.
#include <QColor>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

#include "core/db_functions.h"

namespace Tab_Listas {

// The lists row shown (query 1). Missing values are empty texts; precio may be Null.
struct DatosArticulo {
    QString grupo, descripcion, codigo, moneda, marca, unidad, observaciones, fechalista, proveedor;
    QVariant precio;
    int codigo_repetido = 0;  // rows of the supplier with this non-empty code (0 for no code)
};
// Throws ErrorBrisolvek when the query fails or no row has that ID.
DatosArticulo leer_articulo(const QString& id);
// The statement leer_articulo runs on the lists, with its value.
DB_Functions::Sentencia consulta_articulo(const QString& id);

// The shop's marks and orders of the article (query 2), counts, units and comment.
struct MarcasArticulo {
    int favorito = 0, centinela = 0, testigo = 0, faltantes = 0, faltantes_desc = 0, pedidos = 0, pedidos_desc = 0;
    QVariant unidades;    // units per price, Null when none stored
    QVariant comentario;  // the own comment ('U'), Null when none
};
// Throws ErrorBrisolvek when the query fails.
MarcasArticulo leer_marcas(const QString& codigo, const QString& proveedor, const QString& descripcion);
// The statement leer_marcas runs on the customer database, with its values.
// `esquema`: the schema the customer database is attached as, when it is not the main one.
DB_Functions::Sentencia consulta_marcas(const QString& codigo, const QString& proveedor, const QString& descripcion,
                                        const QString& esquema = {});

// The panel's mark pictures and buttons after the marks; an empty optional leaves the
// control as it was.
struct EstadoMarcas {
    std::array<std::optional<bool>, 8> imagen{};  // Picture_testigo 0 to 7 shown
    bool imagen7_habilitada = false;              // set with imagen[7] when shown
    QString caption_favorito;                     // Command_testigo(0)
    bool favorito_habilitado = false;
    QString caption_control;                      // Command_testigo(1)
    bool control_habilitado = false;
    std::optional<bool> unidades_habilitado;      // Command_unudaddemedida
    bool comentarios_habilitado = false;          // Command_user_comments
    std::optional<bool> faltante_habilitado;      // Command_Faltante
    std::optional<bool> etiqueta_repetido;        // articulo_label(22) shown
};
EstadoMarcas estado_marcas(const QString& codigo, const QString& proveedor, int codigo_repetido, const MarcasArticulo& marcas);

// The price fields' text colour by currency code: "1"/"101" black, "2"/"102" red, else blue.
QColor color_moneda(const QString& moneda);

// VAT and list price in pesos of the article.
struct EstadoPrecio {
    QString label50;          // "(IVA " rate "%)"
    QString label_iva;        // articulo_label(16)
    double iva_articulo = 0;
    QString plista;           // TextBox_PLista
    QString plista_grilla;    // TextBox_PLista_grilla and TextBox_PLista_original
    QString plista_grilla_unidad;
    std::optional<QString> label_unidades_big;  // Label_PListacustomBig (when units apply)
    std::optional<QString> label_unidades;      // Label_PListacustom
    bool plista_editable = false;  // a zero (or unreadable) list price may be typed
};
// iva: the setting "iva" as a number; valor_dolar: the setting "Valor_Dolar" as text.
EstadoPrecio estado_precio(const DatosArticulo& articulo, double iva, const QString& valor_dolar, const QVariant& unidades);

// The article's row in the previous lists (query 3), for an article without price.
struct PrecioViejo {
    QString fecha, grupo, descripcion;
    QString precio;  // in pesos, rounded by the shop's rounding
};
// Nothing when there is no such row. Throws ErrorBrisolvek when the query fails.
std::optional<PrecioViejo> leer_precio_viejo(const QString& proveedor, const QString& codigo, const QString& valor_dolar);
// The question "Artículo sin precio" asks.
QString texto_precio_viejo(const QString& proveedor, const QString& codigo, const PrecioViejo& viejo);

}  // namespace Tab_Listas
