#pragma once
// The shop's marks on list articles, in Brisolvek_articulos_testigo of the customer
// database: favourites ("F"), price-control sentinels ("C"), their witnesses ("T", with the
// sentinel row's ID) and the shop's own comment ("U"). An article is its supplier and code,
// so marks outlive a new delivery of the lists. Every value is bound.
//
// Other subsystems (price control) add and remove marks through these operations.
#include <QString>
#include <array>

namespace Tab_Listas {

inline const QString kMarcaFavorito = QStringLiteral("F");
inline const QString kMarcaCentinela = QStringLiteral("C");
inline const QString kMarcaTestigo = QStringLiteral("T");
inline const QString kMarcaComentario = QStringLiteral("U");

// Inserts one mark row; id_testigo 0 leaves ID_Testigo empty. False when the statement
// failed (its message and log line already given).
bool agregar_marca_articulo(const QString& proveedor, const QString& codigo, const QString& tipo, double id_testigo,
                            const QString& descripcion);

// Deletes the article's rows of that kind in one statement; a sentinel ("C") takes its
// witnesses with it (an article without a sentinel row deletes no witness). False when
// the statement failed.
bool eliminar_marca_articulo(const QString& proveedor, const QString& codigo, const QString& tipo);

// False only when the lists hold exactly one row of that supplier and code.
bool codigo_no_unico_en_lista(const QString& proveedor, const QString& codigo);

// The results grid's icon code from the panel's mark pictures 0 (favourite) and 1 to 4
// (sentinel, witness, pending order, order): 1 favourite alone, 9 favourite and another
// mark, 8 another mark only, 0 none.
int estado_iconos_testigo(const std::array<bool, 5>& imagenes);

// The own comment of the article, as the panel's comment button stores it.
struct ComentarioArticulo {
    QString codigo;       // panel field 1
    QString descripcion;  // panel field 3
    QString proveedor;    // panel field 8
    QString comentario;   // panel field 9
};
// Refused with a message while the configuration is locked; otherwise asks, then inserts,
// updates or (for an empty comment) deletes the "U" row and logs. False when nothing was
// written (refused, not confirmed, nothing to store or a failed statement).
bool salvar_comentario_articulo(const ComentarioArticulo& articulo, bool configuracion_bloqueada);

}  // namespace Tab_Listas
