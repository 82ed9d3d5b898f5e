// A module that carries nothing but the editor's images.
