// placeholder until the GTK platform layer lands
