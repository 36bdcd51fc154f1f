/*
 * Builds the failed outcome of a save and puts an errno value into Spanish words. Failure fills in
 * a result that starts out as a success, while FileErrorText looks the value up in a fixed table
 * and turns to the system for the rest.
 */
#include "saveresult.h"

#include <cerrno>

TSaveResult TSaveResult::Failure(const QString& error) {
    TSaveResult result;
    // A new result starts as a success, so without this line the failure would test true.
    result.FOk = false;
    // Keeps the header's promise that a failure's text is never empty, even when the caller has no
    // cause to give.
    result.FError = error.isEmpty() ? QStringLiteral("Error desconocido") : error;
    return result;
}

QString FileErrorText(int error) {
    struct TText {
        int Error;
        // Holds UTF-8, since the accents need it; the lookup below decodes it as such.
        const char* Text;
    };
    // The failures a file write can meet, in the window's words.
    static const TText texts[] = {
        {EACCES, "Permiso denegado"},
        {EPERM, "Operación no permitida"},
        {EROFS, "Sistema de archivos de solo lectura"},
        {ENAMETOOLONG, "Nombre de archivo demasiado largo"},
        {ENOSPC, "No queda espacio en el disco"},
#ifdef EDQUOT
        {EDQUOT, "Cuota de disco superada"},
#endif
        {EISDIR, "Es una carpeta"},
        {ENOTDIR, "Una parte de la ruta no es una carpeta"},
        {ENOENT, "No existe el archivo o la carpeta"},
        {EEXIST, "El archivo ya existe"},
        {EIO, "Error de entrada/salida"},
        {ELOOP, "Demasiados niveles de enlaces simbólicos"},
        {EFBIG, "Archivo demasiado grande"},
        {EMFILE, "Demasiados archivos abiertos"},
        {ENFILE, "Demasiados archivos abiertos en el sistema"},
        {EBUSY, "Dispositivo o recurso ocupado"},
#ifdef ETXTBSY
        {ETXTBSY, "Archivo de texto ocupado"},
#endif
        {EPIPE, "Tubería rota"},
        {ENXIO, "No existe el dispositivo o la dirección"},
        {ENODEV, "No existe el dispositivo"},
        {EINVAL, "Argumento no válido"},
        {ENOMEM, "No hay memoria suficiente"},
        {EXDEV, "Enlace entre dispositivos no válido"},
#ifdef ESTALE
        {ESTALE, "Referencia de archivo caducada"},
#endif
        {EAGAIN, "Recurso no disponible temporalmente"},
    };
    for (const TText& t : texts)
        if (t.Error == error)
            return QString::fromUtf8(t.Text);
    // Reached only by values without a row above, so this text may not be in Spanish.
    return qt_error_string(error);
}
