int layers_toy_empty;
